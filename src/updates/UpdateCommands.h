#pragma once

namespace wc {

// Registers the update check's menu command by item name (Internet > "Check for
// Program Updates").
void registerUpdateCommands();

} // namespace wc
