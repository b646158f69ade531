#pragma once

#include <QString>

class DataModule;

// The ERP's person cards as the program's workers, for joining records by their worker id
// (w_id): a table with one row per worker id and the columns `code` (the id) and `s_caption`
// (the name). The ERP owns the cards: a code counts only when it is made of digits (blanks
// around it allowed, leading zeros read as the number they make), so a card such as "A-17" or
// an empty code matches no record instead of failing the statement. Where several cards carry
// one code, the employee's card wins, then the lowest id, so no record is counted twice.
//
// The ERP's person table also holds customers, suppliers and former staff, and it has no index
// on the code, so reading it for every list would make a day's list cost what the whole table
// costs. The program keeps the cards in a table of its own instead and refreshes it whenever
// the person table has changed since (see keepWorkerCardsCurrent).
QString workerCardsSql();

// Whether a statement reads the workers' cards.
bool readsWorkerCards(const QString &sql);

// Refreshes the cards when the ERP's person table has changed since they were last taken: a
// new card is seen at once (its id is beyond the newest one taken); a changed or removed card
// once the server's activity counters show it, within seconds. Costs one short statement
// while nothing changed, sent with the statement that reads the cards. Stations refreshing at
// the same time wait for each other, and readers keep the previous cards until the new ones are
// committed.
void keepWorkerCardsCurrent(DataModule &data);

// While one lives, the module's statements check the cards only once, at the first that reads
// them: lists read together, such as a day's four shift lists, pay for one check and see the
// same cards.
class SharedWorkerCardsCheck
{
public:
    explicit SharedWorkerCardsCheck(DataModule &data);
    ~SharedWorkerCardsCheck();
    SharedWorkerCardsCheck(const SharedWorkerCardsCheck &) = delete;
    SharedWorkerCardsCheck &operator=(const SharedWorkerCardsCheck &) = delete;

private:
    DataModule &m_data;
};
