// Saving and deleting production records with their day hours, against a real PostgreSQL.
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "entries/EntryStore.h"
#include "support/DatabaseSession.h"
#include "support/Fixture.h"
#include "support/RecordingMessages.h"

#include <QtTest>

namespace {

// Both dates fall in March 2024, so their hours land in the same monthly hours row, one day column
// apart; a test below counts exactly one h_tabel row after saving on each.
const QDate Fifth(2024, 3, 5);
const QDate Sixth(2024, 3, 6);

}  // namespace

// Each slot runs against a fresh session built in init and dropped in cleanup, so no test sees
// rows left by another.
class EntriesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addWritesRecordAndDayTotal();
    void duplicateIsRefusedWhateverTheQuantities();
    void changeWithoutChangeIsSaved();
    void changeThatMovesRecordRecomputesBothDays_data();
    void changeThatMovesRecordRecomputesBothDays();
    void deleteKeepsTheHoursRow();
    void deleteWithoutHoursRowWritesNoHours();
    void failureInUpkeepLeavesBothTables();
    void changeOrDeleteOfARecordGoneOrSavedElsewhereWritesNothing();

private:
    // Builds the entry the tests save: worker 101, shift 3, quantity "12", one defect and price
    // 1.5 × 1.2 = 1.8; colour defaults to 0, and a second entry that differs only in hours or
    // quantities counts as a duplicate.
    ShiftEntry entry(const QDate &day, int hours, int colour = 0) const;
    // The day column of worker 101's hours row; null when there is no row.
    QVariant hoursOf(int worker, int shift, const QDate &day);
    int count(const QString &table);
    // The record as a grid reads it now.
    ReadRecord read(int id, const WorkerDay &shownDay);

    std::unique_ptr<DatabaseSession> m_session;
    int m_product = 0;
    int m_operation = 0;
};

void EntriesTest::init()
{
    START_DATABASE_SESSION(m_session);
    m_session->plant.person(QStringLiteral("101"), QStringLiteral("Антонова А.А."));
    m_session->plant.person(QStringLiteral("102"), QStringLiteral("Борисов Б.Б."));
    // The product and operation ids are kept because every entry and fixture record refers to
    // them, and the stored-row check compares i_id and o_id with them.
    m_product = m_session->plant.product(QStringLiteral("КР-1"));
    m_operation =
        m_session->plant.operation(m_product, m_session->plant.operationType(QStringLiteral("Сборка")), 0, {1.5});
}

void EntriesTest::cleanup()
{
    m_session.reset();
}

ShiftEntry EntriesTest::entry(const QDate &day, int hours, int colour) const
{
    return {.worker = 101,
            .product = m_product,
            .operation = m_operation,
            .price = 1.5 * 1.2,
            .quantity = QStringLiteral("12"),
            .defects = 1,
            .date = day,
            .shift = 3,
            .colour = colour,
            .hours = hours};
}

QVariant EntriesTest::hoursOf(int worker, int shift, const QDate &day)
{
    // The day picks the column (the 5th reads d5), and month and year pick the row, so one query
    // reads one day's total for one worker and shift.
    return m_session->db.scalar(QStringLiteral("select d%1 from accounts_dep.h_tabel where w_id=:w and smena=:s and "
                                               "month=:m and year=:y")
                                    .arg(day.day()),
                                {{"w", worker}, {"s", shift}, {"m", day.month()}, {"y", day.year()}});
}

int EntriesTest::count(const QString &table)
{
    // Counts rows in a table of the accounts_dep schema; the tests pass smena for records and
    // h_tabel for monthly hours rows.
    return m_session->db.scalar(QStringLiteral("select count(*) from accounts_dep.%1").arg(table)).toInt();
}

ReadRecord EntriesTest::read(int id, const WorkerDay &shownDay)
{
    // Captures the record's vvod as it is now; the last test saves with one such reading and then
    // gets ChangedElsewhere for another taken at the same moment.
    return {id, m_session->db.scalar(QStringLiteral("select vvod from accounts_dep.smena where id=:id"), {{"id", id}}),
            shownDay};
}

void EntriesTest::addWritesRecordAndDayTotal()
{
    // A record added elsewhere on the same day counts in the total; hours 0 still write it.
    m_session->plant.record(101, m_product, m_operation, Fifth, 3, QStringLiteral("ok"), 5, 0, 1.0, 2, 3);
    RecordingMessages &messages = m_session->messages;
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 0, 4)), SaveOutcome::Saved);
    // The total of 3 is the fixture record's hours plus this entry's 0, so the store sums the
    // day's records instead of writing only the saved entry's hours.
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 3);
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 5)), SaveOutcome::Saved);
    // 3 + 5 = 8: the second save on the fifth adds to the same day column.
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 8);
    QCOMPARE(saveEntry(m_session->data, entry(Sixth, 7)), SaveOutcome::Saved);
    QCOMPARE(hoursOf(101, 3, Sixth).toInt(), 7);
    // The sixth's 7 hours went into the same March row, so there is still one row.
    QCOMPARE(count(QStringLiteral("h_tabel")), 1);
    // Days without records read as 0 in this sum.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select d1 + d4 + d7 + d31 from accounts_dep.h_tabel")).toInt(), 0);
    QVERIFY(messages.shown.isEmpty());

    // Colour 4 picks out the first saved entry, since the fixture record has colour 2 and the
    // later ones colour 0; the id comparisons turn into t or f so the expected string need not
    // know the ids.
    const QString stored =
        m_session->db
            .scalar(QStringLiteral("select concat_ws('|', w_id, i_id = :i, o_id = :o, cena, kol_vo, "
                                   "brak, data, smena, color, time, now() - vvod < interval '1 minute', ok,"
                                   " prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, "
                                   "id_cons_use) from accounts_dep.smena where color = 4"),
                    {{"i", m_product}, {"o", m_operation}})
            .toString();
    // Besides the entry's own fields, a new record gets time from its hours (0 here), ok "no", a
    // vvod within the last minute, and 0 in prize and the five document and goods columns.
    QCOMPARE(stored, QStringLiteral("101|t|t|1.8|12|1|2024-03-05|3|4|0|t|no|0|0|0|0|0|0"));
}

void EntriesTest::duplicateIsRefusedWhateverTheQuantities()
{
    RecordingMessages &messages = m_session->messages;
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 8)), SaveOutcome::Saved);
    // Same worker, date, shift and colour as the saved entry; only hours, quantity, defects and
    // price differ, and that is still a duplicate.
    ShiftEntry again = entry(Fifth, 2);
    again.quantity = QStringLiteral("99");
    again.defects = 0;
    again.price = 7;
    QCOMPARE(saveEntry(m_session->data, again), SaveOutcome::Duplicate);
    // The store decides; the entry dialog shows the message.
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(count(QStringLiteral("smena")), 1);
    // The refused save wrote neither a second record nor its 2 hours.
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 8);

    // Another colour, shift, date or worker is another entry.
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 1, 2)), SaveOutcome::Saved);
    ShiftEntry other = entry(Fifth, 1);
    other.worker = 102;
    QCOMPARE(saveEntry(m_session->data, other), SaveOutcome::Saved);
    other.shift = 4;
    QCOMPARE(saveEntry(m_session->data, other), SaveOutcome::Saved);
    // One record from the start, one with colour 2, and two for worker 102 on shifts 3 and 4.
    QCOMPARE(count(QStringLiteral("smena")), 4);
    QVERIFY(messages.shown.isEmpty());
}

void EntriesTest::changeWithoutChangeIsSaved()
{
    const int id =
        m_session->plant.record(101, m_product, m_operation, Fifth, 3, QStringLiteral("да"), 12, 1, 1.8, 0, 8);
    RecordingMessages &messages = m_session->messages;
    // The fixture record already matches entry(Fifth, …) in every key field; saving it against its
    // own reading is not a duplicate of itself.
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 6), read(id, WorkerDay{101, 3, Fifth})), SaveOutcome::Saved);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(count(QStringLiteral("smena")), 1);
    // ok keeps its value through a change; only time takes the new 6 hours.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select ok || time from accounts_dep.smena")).toString(),
             QStringLiteral("да6"));
    // 6, not 8 + 6: the day total is recomputed from the records, not added to.
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 6);

    // A change onto another record's entry is a duplicate.
    const int other =
        m_session->plant.record(101, m_product, m_operation, Fifth, 3, QStringLiteral("no"), 1, 0, 1.8, 5, 1);
    // Changing the colour-5 record to colour 0 would clash with the first record's worker, day,
    // shift and colour.
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 6), read(other, WorkerDay{101, 3, Fifth})),
             SaveOutcome::Duplicate);
    QCOMPARE(m_session->db.scalar(QStringLiteral("select color from accounts_dep.smena where id=:id"), {{"id", other}})
                 .toInt(),
             5);
}

void EntriesTest::changeThatMovesRecordRecomputesBothDays_data()
{
    QTest::addColumn<int>("worker");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QDate>("day");
    QTest::newRow("another date") << 101 << 3 << Sixth;
    // April 5 lies in another month, so the moved hours must go to a second h_tabel row.
    QTest::newRow("another month") << 101 << 3 << QDate(2024, 4, 5);
    QTest::newRow("another worker") << 102 << 3 << Fifth;
    // Shift 1 has its own hours row for the same worker and month.
    QTest::newRow("another shift") << 101 << 1 << Fifth;
}

void EntriesTest::changeThatMovesRecordRecomputesBothDays()
{
    QFETCH(int, worker);
    QFETCH(int, shift);
    QFETCH(QDate, day);
    RecordingMessages &messages = m_session->messages;
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 8)), SaveOutcome::Saved);
    // Two records on the fifth, 8 hours with colour 0 and 2 hours with colour 1, give a total of
    // 10 before the move.
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 2, 1)), SaveOutcome::Saved);
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 10);
    // time = 8 is unique here, since the other record has 2 hours.
    const int moved = m_session->db.scalar(QStringLiteral("select id from accounts_dep.smena where time = 8")).toInt();

    ShiftEntry changed = entry(day, 8);
    changed.worker = worker;
    changed.shift = shift;
    // The reading names worker 101, shift 3 and the fifth, the day the record is moved away from.
    QCOMPARE(saveEntry(m_session->data, changed, read(moved, WorkerDay{101, 3, Fifth})), SaveOutcome::Saved);
    // 10 − 8 = 2 on the old day, while the destination day gets the moved 8 hours.
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 2);
    QCOMPARE(hoursOf(worker, shift, day).toInt(), 8);
    QVERIFY(messages.shown.isEmpty());
}

void EntriesTest::deleteKeepsTheHoursRow()
{
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 8)), SaveOutcome::Saved);
    QCOMPARE(saveEntry(m_session->data, entry(Sixth, 4)), SaveOutcome::Saved);
    const int id =
        m_session->db.scalar(QStringLiteral("select id from accounts_dep.smena where data = :d"), {{"d", Fifth}})
            .toInt();
    deleteEntry(m_session->data, read(id, WorkerDay{101, 3, Fifth}));
    QCOMPARE(count(QStringLiteral("smena")), 1);
    // Exactly 0, not null: the hours row stays and the day column is rewritten with the remaining
    // total.
    QCOMPARE(hoursOf(101, 3, Fifth), QVariant(0));
    QCOMPARE(hoursOf(101, 3, Sixth).toInt(), 4);
    // A record already deleted elsewhere changes nothing.
    deleteEntry(m_session->data, read(id, WorkerDay{101, 3, Fifth}));
    // The stale reading's delete leaves the sixth's record in place.
    QCOMPARE(count(QStringLiteral("smena")), 1);
}

void EntriesTest::deleteWithoutHoursRowWritesNoHours()
{
    // The fixture record comes without an hours row, and the delete must leave it absent.
    const int id = m_session->plant.record(101, m_product, m_operation, Fifth, 3, QStringLiteral("no"));
    deleteEntry(m_session->data, read(id, WorkerDay{101, 3, Fifth}));
    QCOMPARE(count(QStringLiteral("smena")), 0);
    // Both tables are empty: the delete removed the record and created no hours row for the day.
    QCOMPARE(count(QStringLiteral("h_tabel")), 0);
}

void EntriesTest::failureInUpkeepLeavesBothTables()
{
    RecordingMessages &messages = m_session->messages;
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 8)), SaveOutcome::Saved);
    const int id = m_session->db.scalar(QStringLiteral("select id from accounts_dep.smena")).toInt();
    // The trigger makes every insert or update of an hours row fail, so each call below fails when
    // it reaches the hours.
    m_session->db.exec(QStringLiteral("create function accounts_dep.refuse() returns trigger language plpgsql as "
                                      "$$ begin raise exception 'hours refused'; end $$"));
    m_session->db.exec(QStringLiteral("create trigger refuse before insert or update on accounts_dep.h_tabel "
                                      "for each row execute function accounts_dep.refuse()"));
    const QString before = m_session->db
                               .scalar(QStringLiteral("select string_agg(concat_ws('|', id, w_id, data, smena, time, "
                                                      "color), ';' order by id) from accounts_dep.smena"))
                               .toString();

    // True only when a DatabaseError with the trigger's message escapes; a call that returns
    // normally gives false, and other exception types propagate and fail the test.
    const auto refused = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const DatabaseError &error) {
            return error.text().contains(QStringLiteral("hours refused"));
        }
        return false;
    };
    // A new entry on another day, a new entry on the same day, a move and a delete: each must fail
    // the same way.
    QVERIFY(refused([&] { saveEntry(m_session->data, entry(Sixth, 3)); }));
    QVERIFY(refused([&] { saveEntry(m_session->data, entry(Fifth, 1, 9)); }));
    QVERIFY(refused([&] { saveEntry(m_session->data, entry(Sixth, 3), read(id, WorkerDay{101, 3, Fifth})); }));
    QVERIFY(refused([&] { deleteEntry(m_session->data, read(id, WorkerDay{101, 3, Fifth})); }));

    const QString after = m_session->db
                              .scalar(QStringLiteral("select string_agg(concat_ws('|', id, w_id, data, smena, time, "
                                                     "color), ';' order by id) from accounts_dep.smena"))
                              .toString();
    // The records are as before, so each refused call's record change was rolled back with its
    // failed hours write.
    QCOMPARE(after, before);
    QCOMPARE(count(QStringLiteral("h_tabel")), 1);
    // None of the refused calls changed the fifth's total of 8.
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 8);
    // The connection is usable again afterwards.
    m_session->db.exec(QStringLiteral("drop trigger refuse on accounts_dep.h_tabel"));
    QCOMPARE(saveEntry(m_session->data, entry(Sixth, 3)), SaveOutcome::Saved);
    QVERIFY(messages.shown.isEmpty());
}

// Two stations read the same record; whatever the first one does, the second one's change or
// delete of its old reading writes nothing. A confirmation is not a change.
void EntriesTest::changeOrDeleteOfARecordGoneOrSavedElsewhereWritesNothing()
{
    const WorkerDay day{101, 3, Fifth};
    const int id =
        m_session->plant.record(101, m_product, m_operation, Fifth, 3, QStringLiteral("no"), 12, 1, 1.8, 0, 8);
    // Both readings hold the same vvod, taken before anything changes.
    const ReadRecord first = read(id, day);
    const ReadRecord second = read(id, day);
    // The confirmation changes ok but, as the next save shows, does not make the first reading
    // stale.
    setConfirmation(m_session->data, id, QStringLiteral("ok"));
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 6), first), SaveOutcome::Saved);
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 6);

    const auto stored = [this] {
        return m_session->db
            .scalar(QStringLiteral("select string_agg(concat_ws('|', id, time, vvod, ok), ';') "
                                   "from accounts_dep.smena"))
            .toString();
    };
    const QString afterFirst = stored();
    // The first save changed vvod, so the second reading no longer matches, and the store refuses
    // both its change and its delete.
    QCOMPARE(saveEntry(m_session->data, entry(Sixth, 2), second), SaveOutcome::ChangedElsewhere);
    QCOMPARE(deleteEntry(m_session->data, second), DeleteOutcome::ChangedElsewhere);
    QCOMPARE(stored(), afterFirst);
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 6);
    // The sixth's column is in the March row kept for the fifth; null or 0 both mean no hours were
    // written for the refused move.
    QVERIFY(hoursOf(101, 3, Sixth).isNull() || hoursOf(101, 3, Sixth).toInt() == 0);

    // Gone: neither a change nor a delete brings it back or touches the hours.
    QCOMPARE(deleteEntry(m_session->data, read(id, day)), DeleteOutcome::Deleted);
    // With the record deleted, the older reading gets Gone rather than ChangedElsewhere, and no
    // record is recreated.
    QCOMPARE(saveEntry(m_session->data, entry(Fifth, 6), first), SaveOutcome::Gone);
    QCOMPARE(deleteEntry(m_session->data, first), DeleteOutcome::Gone);
    QCOMPARE(count(QStringLiteral("smena")), 0);
    // The delete left the row with 0 for the fifth.
    QCOMPARE(hoursOf(101, 3, Fifth).toInt(), 0);
}

QTEST_GUILESS_MAIN(EntriesTest)
#include "test_entries.moc"
