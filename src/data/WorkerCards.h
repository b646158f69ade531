#pragma once

#include <QString>

// The ERP's person cards as the program's workers, for joining records by their worker id
// (w_id): a derived table with one row per worker id and the columns `code` (the id) and
// `s_caption` (the name). The ERP owns the cards: a code counts only when it is made of digits
// (blanks around it allowed, leading zeros read as the number they make), so a card such as
// "A-17" or an empty code matches no record instead of failing the statement. Where several
// cards carry one code, the employee's card wins, then the lowest id, so no record is counted
// twice.
QString workerCardsSql();
