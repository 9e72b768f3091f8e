// String() of a constant value honours its formatting arguments: a Real
// without significantDigits (or with its default 6) gives the Real's own
// text, at most 15 significant digits with ".0" added to a whole number in
// fixed notation; with other significantDigits it gets that many significant
// digits in the shorter of fixed and exponent notation with trailing zeros
// dropped; an Integer, Boolean or
// enumeration literal gives its text; the text is padded with spaces to
// minimumLength (default 0), after the text when leftJustified (default
// true), before it otherwise. The expected text is written after each line.
// A call whose arguments have no constant value stays a call.
model A
  type E = enumeration(red, green);
  constant Integer n = 3;
  // Reals with the default significant digits: the Real's own text.
  constant String r1 = String(1.23456789);           // "1.23456789"
  constant String r2 = String(-2.5);                 // "-2.5"
  constant String r3 = String(0.0);                  // "0.0"
  constant String r4 = String(2.0);                  // "2.0"
  constant String r5 = String(1e-7);                 // "1e-07"
  constant String r6 = String(1.5e10);               // "15000000000.0"
  constant String r7 = String(-1.5e10);              // "-15000000000.0"
  constant String r8 = String(123456.0);             // "123456.0"
  constant String r9 = String(1234567.0);            // "1234567.0"
  constant String r10 = String(0.0001);              // "0.0001"
  constant String r11 = String(0.00001234);          // "1.234e-05"
  constant String r12 = String(1.0 / 3.0);           // "0.333333333333333"
  // Other significant digits, from a literal or a constant.
  constant String d1 = String(1.23456789, significantDigits = 1);   // "1"
  constant String d2 = String(-0.96, significantDigits = 1);        // "-1"
  constant String d3 = String(170.0, significantDigits = 1);        // "2e+02"
  constant String d4 = String(1e-7, significantDigits = 1);         // "1e-07"
  constant String d5 = String(1.23456789, significantDigits = 4);   // "1.235"
  constant String d6 = String(1.0 / 3.0, significantDigits = 15);   // "0.333333333333333"
  constant String d7 = String(1.23456789, significantDigits = 15);  // "1.23456789"
  constant String d8 = String(-1.5e10, significantDigits = 15);     // "-15000000000"
  constant String d9 = String(3.14159265, significantDigits = n);   // "3.14"
  // Padding: shorter, equal and longer minimum lengths, both sides.
  constant String p1 = String(-2.5, minimumLength = 2);                          // "-2.5"
  constant String p2 = String(-2.5, minimumLength = 6);                          // "-2.5  "
  constant String p3 = String(-2.5, minimumLength = 6, leftJustified = false);   // "  -2.5"
  constant String p4 = String(1.5e10, minimumLength = 15, leftJustified = false); // "  15000000000.0"
  constant String p5 = String(0.0, minimumLength = 1, leftJustified = false);    // "0.0"
  constant String p6 = String(5, minimumLength = -1);                            // "5"
  // Integers: significantDigits has no effect.
  constant String i1 = String(42);                                             // "42"
  constant String i2 = String(-7, minimumLength = 4);                          // "-7  "
  constant String i3 = String(-7, minimumLength = 4, leftJustified = false);   // "  -7"
  constant String i4 = String(42, minimumLength = 2, leftJustified = false);   // "42"
  constant String i5 = String(0, minimumLength = 3, leftJustified = false);    // "  0"
  constant String i6 = String(42, significantDigits = 1);                      // "42"
  // Booleans and enumeration literals.
  constant String b1 = String(true);                                             // "true"
  constant String b2 = String(false, minimumLength = 7, leftJustified = false);  // "  false"
  constant String b3 = String(true, minimumLength = 6);                          // "true  "
  constant String e1 = String(E.green);                                          // "green"
  constant String e2 = String(E.red, minimumLength = 5, leftJustified = false);  // "  red"
  constant String e3 = String(E.red, minimumLength = 5);                         // "red  "
  // In a text built from several pieces.
  constant String t1 = "[" + String(-7, minimumLength = 3, leftJustified = false) + "|" + String(2.0) + "]"; // "[ -7|2.0]"
  // Not constant: the calls stay as they are.
  parameter Integer m = 5;
  parameter String q1 = String(2.5, minimumLength = m);
  Real x = time;
  String q2 = String(x, significantDigits = 3);
  String q3 = String(x);
  constant String q4 = String(1.0, significantDigits = 0);
end A;
