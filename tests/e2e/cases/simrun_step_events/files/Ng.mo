model Ng
  Integer a = integer(-time * 4);
  Integer b = integer(ceil(time * 4));
  Integer na(start = 0, fixed = true);
  Integer nb(start = 0, fixed = true);
equation
  when change(a) then na = pre(na) + 1; end when;
  when change(b) then nb = pre(nb) + 1; end when;
end Ng;
