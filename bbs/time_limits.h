#pragma once
// Minutes used (when with_used) and left, in colour, with no line end.
void show_time(bool with_used);
