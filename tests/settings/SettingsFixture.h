#pragma once

// A host for the settings dialogs: a clone of the demo database of its own for each
// test (the dialogs store what they are given), a connection as the module's login
// role as the host's, a fresh
// base directory, the venue's accountant at a workstation, and a responder that answers
// every modal window and records what it showed.

#include "framework/DialogResponder.h"
#include "framework/TestHost.h"
#include "platform/db/Connection.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

class SettingsFixture : public ::testing::Test
{
protected:
    // The accountant of the demo data, who may change formulas.
    static constexpr int staffId = 2003;

    void SetUp() override
    {
        if (!testsupport::TestDatabase::available())
            GTEST_SKIP() << "no test cluster: run the suite through ./run test";
        database = std::make_unique<testsupport::TestDatabase>();
        connection.open(database->connectionString());
        // The host names its staff member to the venue database, as commission-host does.
        connection.setSessionSetting(QStringLiteral("commission.staff_id"), QString::number(staffId));
        fixture.open(database->ownerConnectionString());
        host.record.Connection = &connection;
        host.setText(&THostContext::BaseDir, baseDir.path() + u'/');
        host.setText(&THostContext::MachineIp, QStringLiteral("192.168.1.40"));
        host.record.StaffID = staffId;
        host.record.AppTag = 8;
    }

    // Fixture statements and checks as the owner of the venue's objects, on a connection
    // of their own, so that they count no round trip of the dialog's connection.
    void exec(const QString& sql, const QVector<QVariant>& params = {})
    {
        fixture.run(sql, params);
    }
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {})
    {
        const db::ResultSet set = fixture.run(sql, params).first();
        if (set.rows.isEmpty() || set.rows.first().isEmpty())
            return {};
        return set.rows.first().first();
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    db::Connection connection;
    db::Connection fixture;
    QTemporaryDir baseDir;
    TestHost host;
};
