/*
 * Constructs the driver with a null provider, which stays null until setProviderDataSet.
 */
#include "platform/widgets/TDataSetDriverEh.h"

TDataSetDriverEh::TDataSetDriverEh(QObject* parent) : QObject(parent) {}
