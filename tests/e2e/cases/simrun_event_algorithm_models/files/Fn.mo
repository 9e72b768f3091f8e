model Fn
  Real am;
  Real av(start=0, fixed=true);
algorithm
  am := 0;
  for i in 1:2 loop
    for j in i:2 loop
      am := am + integer(i*j*time);
    end for;
  end for;
equation
  der(av) = am;
end Fn;
