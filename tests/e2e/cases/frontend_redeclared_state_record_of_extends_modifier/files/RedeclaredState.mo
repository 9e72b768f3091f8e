package P
  package Lib
    package Common record Other Real z; end Other; end Common;
    partial package PM
      replaceable record ThermodynamicState end ThermodynamicState;
      replaceable partial function specificEnthalpy
        input ThermodynamicState state;
        output Real h;
      end specificEnthalpy;
      replaceable partial function setState_pT
        input Real p;
        input Real T;
        output ThermodynamicState state;
      end setState_pT;
      constant Real h_default = specificEnthalpy(setState_pT(1, 2));
    end PM;
  end Lib;
  package Inc
    package Common record BP Real T; Real p; end BP; end Common;
    package TB
      extends Lib.PM(redeclare record ThermodynamicState = Common.BP);
      redeclare function extends setState_pT
      algorithm
        state := ThermodynamicState(p = p, T = T);
      end setState_pT;
      redeclare function extends specificEnthalpy
      algorithm
        h := 2*state.T + state.p;
      end specificEnthalpy;
    end TB;
    package G extends TB; end G;
    model M
      package Medium = G;
      Real h = Medium.specificEnthalpy(Medium.setState_pT(3, time));
    end M;
  end Inc;
  record R Real a = 1; Real b = 2; end R;
  record S = R;
  record S2 = S;
  record R5 = R(a = 5);
  function sumR input R r; output Real y; algorithm y := r.a + 10*r.b; end sumR;
  model UseS Real y = sumR(S2(b = 3))*time; end UseS;
end P;
