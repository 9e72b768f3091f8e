model S
  // Without significantDigits a Real gives its own text.
  constant String a = String(2.0);
  constant String b = String(1.0/3.0);
  constant String c = String(1.0e20);
  constant String d = String(-0.5);
  // Explicit formatting is kept.
  constant String e = String(3.14159265, significantDigits = 3);
  constant String f = String(2.0, minimumLength = 5, leftJustified = false);
end S;
