// The browser build's tests run in node: one process, one thread, no
// programs started from inside, and emscripten's C library. The process's
// id and whether another one still runs are node's own, so that each run's
// folder is named apart and the folders of killed runs are swept away as on
// the desktop.
#include "tests/TestPlatform.h"

#include <emscripten.h>

namespace test::os {

int ProcessId() {
    return EM_ASM_INT({ return process.pid; });
}

bool ProcessGone(int pid) {
    return EM_ASM_INT(
               {
                   try {
                       process.kill($0, 0);
                       return 0;
                   } catch (error) {
                       return error.code == "ESRCH" ? 1 : 0;
                   }
               },
               pid) != 0;
}

ProgramRun RunProgram(const std::vector<std::string>&) {
    ProgramRun run;
    run.err = "this build starts no programs";
    return run;
}

// musl's long double functions, on WebAssembly's 128-bit long double.
bool LongDoubleMathIsAReference() {
    return true;
}

// musl's iconv writes "*" for a character that a page lacks.
bool IconvIsAReference() {
    return false;
}

// Neither node's file system as emscripten reaches it nor the page's.
bool HardLinksMade() {
    return false;
}

// emscripten cannot duplicate the standard streams' descriptors, which
// GoogleTest needs to put them back.
bool StandardErrorCaptured() {
    return false;
}

// There is no font service: a face that is not registered has no stand-in.
bool FontStandInsAreTheBuilds() {
    return false;
}

bool ProcessesRun() {
    return false;
}

bool HostProgramsRun() {
    return false;
}

bool ThreadsRun() {
    return false;
}

}  // namespace test::os
