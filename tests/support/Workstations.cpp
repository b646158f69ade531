/*
 * Runs the same round on several threads at once, each with its own DataModule connection, and
 * lines them up with one barrier so every round starts together. A failing station records its
 * text under a mutex, sets a shared stop flag and drops out of the barrier. The others see the
 * flag after their next wait and drop out too, so none is left blocking. Every station disconnects
 * whether it finished or failed.
 */
#include "support/Workstations.h"

#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "support/TestDatabase.h"

#include <atomic>
#include <barrier>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

QStringList runOnWorkstations(const QString &database, int stations, int rounds, const StationRound &round)
{
    std::barrier start(stations);
    std::atomic<bool> stopped = false;
    std::mutex failuresGuard;
    QStringList failures;
    const auto fail = [&](int number, const QString &text) {
        stopped = true;
        // Dropping out lowers the barrier's expected count, so the remaining stations' next wait
        // completes without this one.
        start.arrive_and_drop();
        const std::lock_guard guard(failuresGuard);
        failures << QStringLiteral("station %1: %2").arg(number).arg(text);
    };
    const auto station = [&](int number) {
        DataModule own(QStringLiteral("station%1").arg(number));
        try {
            own.connectTo(connectionString(database, TestDatabase::server()));
            for (int r = 0; r < rounds; ++r) {
                start.arrive_and_wait();
                if (stopped) {
                    // Leaves the barrier, so no station waits for this one either.
                    start.arrive_and_drop();
                    break;
                }
                round(own, number, r);
            }
        } catch (const DatabaseError &error) {
            fail(number, error.text());
        } catch (const std::exception &error) {
            fail(number, QString::fromLocal8Bit(error.what()));
        }
        own.disconnect();
    };
    std::vector<std::thread> threads;
    for (int number = 0; number < stations; ++number)
        threads.emplace_back(station, number);
    for (std::thread &thread : threads)
        thread.join();
    return failures;
}
