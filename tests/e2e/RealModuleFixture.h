#pragma once

// The real module loaded by its file name from the host's folder, as commission-host
// loads it, a connection to the suite's venue database, and a host session for a staff
// member; a dialog that the module raises is recorded and closed, unless a test answers
// it first.

#include "CommissionModule.h"
#include "HostWindow.h"
#include "platform/db/Connection.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SkinTheme.h"
#include "support/TestDatabase.h"

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class RealModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_TEST_DATABASE();
        ASSERT_TRUE(m_baseDir.isValid());
        ASSERT_TRUE(m_module.load()) << m_module.errorText().toStdString();
        m_connection.open(testsupport::suiteDatabase().connectionString());
    }

    HostSession session(int staffId, const QString& userName)
    {
        // The host names its staff member to the venue database, as commission-host does.
        m_connection.setSessionSetting(QStringLiteral("commission.staff_id"),
                                       QString::number(staffId));
        HostSession session;
        session.connection = &m_connection;
        session.theme = &m_theme;
        session.embeddedTheme = &m_embeddedTheme;
        session.staffId = staffId;
        session.userName = userName;
        session.machineIp = QStringLiteral("10.0.0.7");
        session.appTag = 1;
        session.baseDir = m_baseDir.path() + QLatin1Char('/');
        return session;
    }

    QTemporaryDir m_baseDir;
    CommissionModule m_module;
    db::Connection m_connection;
    widgets::SkinTheme m_theme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::defaultThemePath());
    widgets::SkinTheme m_embeddedTheme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::embeddedThemePath());
    // A dialog the report raises is recorded and closed, so that no test waits on it.
    QStringList m_dialogs;
    widgets::ScopedModalResponder m_responder{[this](QDialog& dialog) {
        m_dialogs << dialog.objectName();
        dialog.reject();
    }};
};
