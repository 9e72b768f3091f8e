model Tb
  discrete Real nextTime;
  Integer index;
  Boolean y;
initial algorithm
  index := 5;
  nextTime := 3;
  y := false;
algorithm
  when time >= pre(nextTime) then
    index := index + 1;
    nextTime := 2*index;
    y := not y;
  end when;
end Tb;
