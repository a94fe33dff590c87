/*
 * Holds the names of the two procedures behind the upload failure list and joins the chosen ids
 * into one text, so that any number of records goes out in a single call on the caller's procedure
 * component.
 */
#include "reports/UploadFailureStore.h"

#include "framework/ReportPiece.h"

namespace reports {

QString UploadFailureStore::reportProcedure()
{
    return QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetailFal");
}

UploadFailureStore::UploadFailureStore(db::StoredProc& reUpload) : m_reUpload(reUpload) {}

void UploadFailureStore::reUpload(const QStringList& checkoutIds)
{
    framework::RunBatchProcedure(m_reUpload,
                                 QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailReUpBatch"),
                                 framework::IdListText(checkoutIds));
}

} // namespace reports
