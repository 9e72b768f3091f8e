model S
  function split
    input Real u;
    output Real lo;
    output Real hi;
  protected
    Real t;
  algorithm
    t := u;
    while t > 10 loop
      t := t - 10;
    end while;
    if t < 0 then
      lo := -t;
    elseif t < 5 then
      lo := t;
    else
      lo := 5;
    end if;
    hi := u - t;
  end split;
  Real a;
  Real b;
algorithm
  (a, b) := split(time);
end S;
