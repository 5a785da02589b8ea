#pragma once

// The start-up sequence, kept out of main so that tests run the very same steps.

// Must run before the application object exists.
void PrepareApplication();
// Widget style and application font; needs the application object.
void StyleApplication();
// Brand selection onwards; returns the process exit code.
int RunInstaller();
