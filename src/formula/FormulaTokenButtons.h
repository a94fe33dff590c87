#pragma once

#include "formula/FormulaEditorServices.h"

#include "platform/widgets/TsuiButton.h"

#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class TFormulaTokenEditor;
struct FormulaToken;
namespace widgets {
class SkinTheme;
}

// The widget side of a formula editor: one button per token on the formula area, named
// as the token, placed where the engine lays it out, and handing its mouse presses,
// moves and releases to the engine's drag handlers.
class FormulaTokenButtons : public QObject
{
    Q_OBJECT

public:
    FormulaTokenButtons(TFormulaTokenEditor& editor, QWidget* formulaArea,
                        QObject* parent = nullptr);
    ~FormulaTokenButtons() override;

    // Fills what the widgets give the engine: the tokens' widths, and the formula area's
    // Left plus Width as the right limit of the layout.
    // A token's width: its caption measured with the form's font, no narrower than a finger.
    static int tokenWidth(const QWidget* form, const QString& caption);
    static void provideMeasurements(FormulaEditorServices& services, const QWidget* form,
                                    const QWidget* formulaArea);

    // The host's skin theme, given to every token button as to every skin control.
    void setTheme(const widgets::SkinTheme* theme) { m_theme = theme; }

    TsuiButton* buttonOf(const FormulaToken* token) const { return m_buttons.value(token).data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createButton(FormulaToken* token);
    void releaseButton(FormulaToken* token);
    void placeButton(const FormulaToken* token);
    void placeAllButtons();
    void forwardMouse(QEvent::Type type, FormulaToken* token, QPoint at);

    TFormulaTokenEditor& m_editor;
    QWidget* m_area;
    const widgets::SkinTheme* m_theme = nullptr;
    // The buttons belong to the formula area; a form that goes first takes them along.
    QHash<const FormulaToken*, QPointer<TsuiButton>> m_buttons;
    QHash<const QObject*, FormulaToken*> m_tokens;
};
