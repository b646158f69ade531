#pragma once

// How a value is carried between two ODBC connections: each kind keeps its own typed buffer,
// so nothing passes through a regional text form and exact numbers keep every digit.
enum class ValueKind { Integer, Real, Exact, Text, Date, Timestamp };
