#pragma once

#include "app/batch_runner.h"

#include <QStringList>

// The parameter "-SPOOL..." among the files of a batch run, or empty.
QString SpoolParameter(const QStringList& files);

// Runs the spool service without a display, as the parameter "-SPOOLfile,n,n,n,true,ms,s" asks,
// until SIGTERM or SIGINT arrives (or, with options.spoolUntilEmpty, until a poll finds the queue
// empty). Every dialog and every job's outcome goes to standard error. Returns batchOk when the
// service ran and stopped, batchFailed when it could not start.
int RunSpoolHeadless(const TBatchOptions& options);
