// SPDX-License-Identifier: MIT
// The fatal road's end of the file layer's sink: a line the layer carries on
// after is shown and logged; a failure takes the road, with its values in the
// message parameters its text names.
#pragma once

// Start-up installs it before anything can fail.
void file_reports_install();
