#pragma once

// Start-up, main loop and shut-down. Returns the process exit status.
int RunProgram();
