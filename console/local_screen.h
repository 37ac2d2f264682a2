#pragma once
// Clears the caller window of the local screen only.
void local_clear();
