#pragma once

// Date and time of a build, as stored in accounts_dep.ver.
struct BuildStamp
{
    int date = 0;  // YYYYMMDD
    int time = 0;  // seconds since midnight

    friend bool operator==(const BuildStamp &, const BuildStamp &) = default;
    // Later date first; the time decides only on the same date.
    friend auto operator<=>(const BuildStamp &, const BuildStamp &) = default;
};

// Reads the compiler's build date ("Dec  6 2021", "???" parts when unknown) and time ("16:29:51").
BuildStamp parseBuildStamp(const char *dateText, const char *timeText);

// The stamp of this program, recorded when it was compiled.
BuildStamp programBuildStamp();
