model Tk5
  Real h(start=0, fixed=true);
  Boolean on(start=true, fixed=true);
  Integer nA(start=0, fixed=true), nD(start=0, fixed=true);
equation
  der(h) = (if on then 3 else 0) - h;
  when h > 2 then
    on = false;
  elsewhen h < 1 then
    on = true;
  end when;
  when on and not pre(on) then
    nA = pre(nA) + 1;
  end when;
  when change(on) then
    nD = pre(nD) + 1;
  end when;
end Tk5;
