#include "platform/DecodeReport.h"

namespace kit {

void ReportDecodeWork(double /*milliseconds*/) {}

}  // namespace kit
