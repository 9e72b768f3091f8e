model EnumOther
  type A = enumeration(low, high);
  type B = enumeration(high, low);
  parameter B b = A.low;
  Real y = if b == B.low then 1.0 else 2.0;
end EnumOther;
