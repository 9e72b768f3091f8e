model DLk
  Integer k = if time < 0.1 then 3 else 4;
  Real c = 4;
  Integer ik = integer(delay(k, 0.25));
  Integer kc = integer(delay(c, 0.25));
  Boolean ge = delay(k, 0.25) >= 4;
  Integer nOff(start=0, fixed=true);
equation
  when time > 0.4 and not ge then
    nOff = pre(nOff) + 1;
  end when;
end DLk;
