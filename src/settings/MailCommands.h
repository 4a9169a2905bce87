#pragma once

namespace wc {

// Registers the update check's menu command (Internet > "Check for Program Updates").
void registerMailCommands();

} // namespace wc
