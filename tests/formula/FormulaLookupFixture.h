#pragma once

#include <QString>

namespace testsupport {
class TestDatabase;
}

// A lookup procedure of the module's shape (@ItemName, @ItemField in-out, @ErrorCode,
// @ErrorMessage) over an item table of its own, created in the database the
// connection is on: items A, B, C and 开台金额 with the fields FA, FB, FC and
// OpenMoney, the items 项目01 to 项目20 with Field01 to Field20, and the name "boom"
// on which the procedure raises an error. The owner creates them; the module's login role
// may read the items and call the procedure.
namespace formulafixture {

inline const QString LookupProcedure = QStringLiteral("KQ_HV_Test_GetFormulaItemField");

void createLookupProcedure(const testsupport::TestDatabase& database);

} // namespace formulafixture
