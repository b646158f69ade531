#pragma once

#include <QStringList>

// Every statement that gives the gate and the role accounts their rights in a database, and
// takes from PUBLIC what would give them more. Each holds nothing but fixed names, and running
// them again changes nothing. What each role's account may do:
// - gate: read the build stamp and raise it through its function; nothing else;
// - every role: read the records, the catalogue, the worker cards and closed months, and the
//   ERP's persons (never write them); refresh the worker cards and raise the build stamp through
//   their functions;
// - accountant: also read the hours, the history and the month log, and close a month;
// - foreman: also add records (unconfirmed), keeping the day hours and holding the catalogue rows through
//   their functions; no change or delete;
// - warehouse: also change the confirmation mark of a record, and nothing else of it;
// - administrator (both accounts): change and delete records, keep the catalogue and the hours,
//   read the history and the month log, close and reopen months, import (the legacy tables and
//   their key generators, through a function).
QStringList accountRightStatements();
