#pragma once

// A host for form tests: the suite database as the host connection, a fresh base
// directory, a staff member and a workstation.

#include "DialogResponder.h"
#include "FrameworkDatabase.h"
#include "TestHost.h"
#include "framework/UnitPub.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class FormFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::TestDatabase::available())
            GTEST_SKIP() << "no test cluster: run the suite through ./run test";
        database = std::make_unique<FrameworkDatabase>();
        database->allowEverything();
        useConnection(database->connection());
        // The host names its staff member to the venue database, as commission-host does.
        database->connection().setSessionSetting(QStringLiteral("commission.staff_id"),
                                                 QString::number(FrameworkDatabase::staffId));
        host.setText(&THostContext::BaseDir, baseDir.path() + u'/');
        host.setText(&THostContext::MachineIp, QStringLiteral("192.168.1.20"));
        host.record.StaffID = FrameworkDatabase::staffId;
        host.record.AppTag = 1;
        qputenv("COMMISSION_ANSI_CODEPAGE", "GBK");
    }

    void useConnection(db::Connection& connection) { host.record.Connection = &connection; }

    QString path(const QString& relative) const { return baseDir.filePath(relative); }
    QString moduleIni() const { return path("ini/" + GetModuleBaseName() + ".ini"); }

    // Answers every window no case answers itself, so that none waits for a user.
    DialogResponder unexpectedDialogs;
    QTemporaryDir baseDir;
    std::unique_ptr<FrameworkDatabase> database;
    TestHost host;
};
