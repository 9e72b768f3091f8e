model Fl
  Real am;
  Real av(start=0, fixed=true);
algorithm
  am := 0;
  for i in 1:3 loop
    am := am + integer(i*time*2);
  end for;
equation
  der(av) = am;
end Fl;
