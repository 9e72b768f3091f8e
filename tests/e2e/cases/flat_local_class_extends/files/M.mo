model M
  encapsulated package Def
    import Solver;
    extends Solver;
    redeclare function extends f
    algorithm
      y := 2*x;
    end f;
    redeclare function extends solve
    end solve;
  end Def;
  Real z = Def.solve(time);
end M;
