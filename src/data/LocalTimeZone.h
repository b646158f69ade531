#pragma once

// Unless TZ names the local time zone, the C library looks at the machine's zone file again for
// every local time it converts: a list of a few hundred records paid that on each record's entry
// moment. With TZ unset, names the machine's own zone file, the same zone, so it is read once.
// Called first thing in main, before any time is converted.
void readLocalTimeZoneOnce();
