// ./run bench settings: the figures of the settings dialogs.

#include "DeductionAddAllBench.h"
#include "RatesAddAllBench.h"
#include "TrialRunBench.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = runTrialRunBench();
    status |= runDeductionAddAllBench();
    status |= runRatesAddAllBench();
    return status;
}
