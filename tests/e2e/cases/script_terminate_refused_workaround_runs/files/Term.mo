model Term
  Real x(start = 0, fixed = true);
equation
  der(x) = 10;
  when x > 5 then
    terminate("done");
  end when;
end Term;
