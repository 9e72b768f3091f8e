package Lib
  package Base0
    replaceable record FC
      Real Tc;
      Boolean has;
    end FC;
    constant Integer nS = 2;
    constant FC[nS] fluidConstants;
    replaceable partial function visc
      input Real T;
      output Real eta;
    end visc;
  end Base0;
  partial package Base
    extends Base0;
    redeclare replaceable record extends FC
      Real pc;
    end FC;
  end Base;
  package Data
    constant Mix.FC A(Tc = 100, has = true, pc = 1);
    constant Mix.FC B(Tc = 200, has = true, pc = 2);
  end Data;
  partial package Mix
    extends Base;
    redeclare record extends FC
    end FC;
    redeclare function extends visc
    protected
      Real[nS] x;
    algorithm
      for i in 1:nS loop
        assert(fluidConstants[i].has, "no data");
        x[i] := fluidConstants[i].Tc * T;
      end for;
      eta := sum(x) + fluidConstants[2].pc;
    end visc;
  end Mix;
  package Air
    extends Mix(fluidConstants = {Data.A, Data.B});
  end Air;
  package Gas
    extends Mix(fluidConstants = {Data.B, Data.A});
  end Gas;
end Lib;
package Lib2
  package Base
    replaceable record FC
      Real Tc;
    end FC;
    constant Integer nS = 2;
    constant FC[nS] fc;
    replaceable function visc
      input Real T;
      output Real eta;
    end visc;
  end Base;
  package Data
    constant Mix.FC A(Tc = 100);
    constant Mix.FC B(Tc = 200);
  end Data;
  package Mix
    extends Base;
    redeclare record extends FC
    end FC;
    redeclare function extends visc
    algorithm
      eta := 0;
      for i in 1:nS loop
        eta := eta + fc[i].Tc * T;
      end for;
    end visc;
  end Mix;
  package Air
    extends Mix(fc = {Data.A, Data.B});
  end Air;
end Lib2;
model T
  package Medium = Lib.Air;
  Real eta = Medium.visc(time);
  Real eta2 = Lib.Gas.visc(time);
  Real eta3 = Lib2.Air.visc(time);
end T;
