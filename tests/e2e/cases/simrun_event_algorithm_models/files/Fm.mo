model Fm
  parameter Integer n = 2;
  Real am;
  Real av(start=0, fixed=true);
algorithm
  am := 0;
  for i in 1:n loop
    for j in i:n loop
      am := am + integer(i*j*time);
    end for;
  end for;
equation
  der(av) = am;
end Fm;
