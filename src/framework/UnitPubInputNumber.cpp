// The numeric input wrapper around the keypad dialog.
#include "framework/UnitPub.h"

#include "framework/UnitRealNumberForm.h"
#include "platform/widgets/TsuiNumberEdit.h"

#include <QScopeGuard>
#include <memory>

namespace {

constexpr int modalResultOK = 1;

// 0 as "0", 12.5 as "12.5": the shortest text that reads back as the value.
QString generalNumberText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

long double InputNumber(int dataType, const QString& caption, int maxLength, double defaultValue,
                        int pointLen, const QString& unit)
{
    // Application-owned: no parent window.
    auto form = std::make_unique<TRealNumberForm>(nullptr);
    RealNumberForm = form.get();
    const auto clearModuleVariable = qScopeGuard([] { RealNumberForm = nullptr; });

    form->Setdatatype(dataType);
    form->SetInputCaption(caption);
    form->Edit_Number->setText(generalNumberText(defaultValue));
    form->SetMaxLength(maxLength);
    form->SetPointLen(pointLen);
    form->SetUnit(unit);

    const int result = form->ShowModal();
    // A text that is not a number (a lone ".") reads as 0.
    const long double value = result == modalResultOK ? form->Edit_Number->value() : -1.0L;
    // Failures of the destruction handler pass on to the caller.
    form->BeginDestroy();
    return value;
}
