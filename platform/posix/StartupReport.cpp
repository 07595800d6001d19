/*
 * Prints the message as one prefixed line on standard error.
 */
#include "platform/StartupReport.h"

#include <cstdio>

void ReportStartupFailure(const std::string& message) {
    std::fprintf(stderr, "nightglaze: %s\n", message.c_str());
}
