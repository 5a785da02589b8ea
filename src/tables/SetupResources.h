#pragma once

// Registers the compiled-in ":/Setup/" resources; the library is static, so they are not
// registered until something asks for them. Safe to call more than once.
void InitSetupResources();
