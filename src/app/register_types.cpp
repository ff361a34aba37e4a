#include "app/register_types.h"

#include "app/sandbox/sandbox_demo.h"
#include "app/script_runner.h"

namespace app {

void registerAllTypes() { registerSandboxTypes(); }

void addInputSteps(ScriptRunner&) {}

} // namespace app
