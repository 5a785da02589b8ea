#pragma once

// The start-up sequence, kept out of main so that tests run the very same steps.

// Must run before the application object exists.
void PrepareApplication();
// Widget style and application font; needs the application object.
void StyleApplication();
// The brand's palette and style sheet for the whole application, as the wizard is shown with.
void ApplyBrandLook();
// Brand selection onwards, the widget style and font included; returns the process exit code.
int RunInstaller();
