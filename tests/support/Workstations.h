#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DataModule;

// One round of a station's work on its own connection; a DatabaseError (or any exception) fails
// the station.
using StationRound = std::function<void(DataModule &station, int number, int round)>;

// Runs `rounds` rounds on `stations` workstations at once, each connected to `database` on its
// own, every round starting on all of them together. The first station that fails stops the
// others at the start of their next round, so a fault ends the test at once instead of leaving
// them waiting for it until the test's time runs out. Returns the failures, one text each.
QStringList runOnWorkstations(const QString &database, int stations, int rounds, const StationRound &round);
