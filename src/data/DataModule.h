#pragma once

#include "Dataset.h"

#include <QObject>
#include <QVariantMap>
#include <array>
#include <memory>

// The program's one connection and the datasets every window shares.
class TDataModule6 : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *ConnectionName = "ADO_DB";
    static constexpr int ShiftCount = 4;       // shifts 1 to 3 and overtime
    static constexpr int HoursListCount = 3;   // overtime keeps no hours list

    explicit TDataModule6(QObject *parent = nullptr);
    // A module on a connection of another name; tests and the benchmark run several side by side.
    TDataModule6(const QString &connectionName, QObject *parent);
    ~TDataModule6() override;

    // Connects ADO_DB with an ODBC connection string; throws DatabaseError on failure.
    void connectTo(const QString &connectionString);
    void disconnect();
    bool isConnected() const;
    QString connectionName() const { return m_connectionName; }

    Dataset &Workers() { return *m_workers; }
    Dataset &Izdel() { return *m_izdel; }
    Dataset &Oper() { return *m_oper; }
    Dataset &Vid_oper() { return *m_vidOper; }
    // Smena1 … Smena4: records of one shift (1 to 4) and date; any other number gives Smena1.
    Dataset &Smena(int shift);
    // H_Tabel_1 … H_Tabel_3: monthly hours of shift 1 to 3.
    Dataset &H_Tabel(int shift);

    Command &Oper_ins() { return *m_operIns; }
    Command &Oper_ed() { return *m_operEd; }
    Command &Oper_del() { return *m_operDel; }
    Dataset &Control() { return *m_control; }
    Command &DelSmena() { return *m_delSmena; }
    Command &H_Tabel_ins() { return *m_hTabelIns; }

    // Runs a count statement returning one row with a column "cnt". Above 0 it shows the
    // message under "Ошибка" and returns true.
    bool CheckCount(const QString &statement, const QVariantMap &params, const QString &message);
    // The same count on Control without any message, for callers that report later.
    int count(const QString &statement, const QVariantMap &params);

    // A query of one window's own on ADO_DB, such as a report's.
    std::unique_ptr<Dataset> newQuery(const QString &name);

    // Runs one statement without keeping its result; for statements outside the shared set.
    int execute(const QString &sql, const QVariantMap &params = {});

    // Transactions on ADO_DB; every statement outside one takes effect by itself.
    void beginTransaction();
    void commit();
    void rollback();

private:
    QString m_connectionName;
    Dataset *m_workers;
    Dataset *m_izdel;
    Dataset *m_oper;
    Dataset *m_vidOper;
    std::array<Dataset *, ShiftCount> m_smena;
    std::array<Dataset *, HoursListCount> m_hTabel;
    Dataset *m_control;
    std::unique_ptr<Command> m_operIns;
    std::unique_ptr<Command> m_operEd;
    std::unique_ptr<Command> m_operDel;
    std::unique_ptr<Command> m_delSmena;
    std::unique_ptr<Command> m_hTabelIns;
    std::unique_ptr<Command> m_statement;  // runs execute()'s statements
};

// Statements of the shared lists, exposed for the benchmark and the tests.
QString shiftListSql(int shift);
QString hoursListSql(int shift);
