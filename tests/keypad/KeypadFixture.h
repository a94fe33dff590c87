#pragma once

// A host for the keypad dialog: the suite database as the host connection (the
// dialog's creation checks its buttons' rights, its showing records a page visit), a
// fresh base directory, a staff member and a workstation.

#include "framework/TestHost.h"
#include "platform/db/Connection.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class KeypadFixture : public ::testing::Test
{
protected:
    static constexpr int staffId = 1001;

    void SetUp() override
    {
        if (!testsupport::TestDatabase::available())
            GTEST_SKIP() << "no test cluster: run the suite through ./run test";
        connection.open(testsupport::suiteDatabase().connectionString());
        host.record.Connection = &connection;
        host.setText(&THostContext::BaseDir, baseDir.path() + u'/');
        host.setText(&THostContext::MachineIp, QStringLiteral("192.168.1.31"));
        host.record.StaffID = staffId;
        host.record.AppTag = 1;
    }

    db::Connection connection;
    QTemporaryDir baseDir;
    TestHost host;
};
