#pragma once

class QLineEdit;

// Lets a box take only what a decimal number is typed with: digits, and "." or "," both
// entered as the decimal comma; other characters are dropped. Editing keys work as usual.
void acceptDecimalKeysOnly(QLineEdit *box);
