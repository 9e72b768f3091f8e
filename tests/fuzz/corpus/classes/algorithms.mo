function f "an algorithm"
  input Real a[:];
  input Integer n = 2;
  output Real b;
  output Integer k;
protected
  Real t;
algorithm
  b := 0;
  for i in 1:size(a, 1) loop
    b := b + a[i] ^ 2;
    if b > 1e10 then
      break;
    elseif b < -1.5e-3 then
      return;
    else
      t := -b;
    end if;
  end for;
  while k < n loop
    k := k + 1;
  end while;
  when b > 1 then
    k := 0;
  elsewhen b < 0 then
    k := 1;
  end when;
  (b, k) := g(a[end], a[1:end - 1]);
  failure(b := 1);
  equality(b = 1);
  annotation(Inline = true);
initial algorithm
  t := 1;
end f;
