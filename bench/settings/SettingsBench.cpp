// ./run bench settings: the figures of the settings dialogs.

#include "TrialRunBench.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runTrialRunBench();
}
