/*
 * Gives a plain text edit the skin and the text() and setText() names of a line edit.
 */
#pragma once

#include "platform/widgets/Skinnable.h"

#include <QPlainTextEdit>

// The skin pack's multi-line edit.
class TsuiMemo : public QPlainTextEdit, public widgets::Skinnable
{
    Q_OBJECT

public:
    explicit TsuiMemo(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // setPlainText() also clears the undo history.
    void setText(const QString& text) { setPlainText(text); }

protected:
    QWidget* skinnedWidget() override { return this; }
};
