package KP
  package P0
    constant Real c = 1;
    function f
      input Real u;
      output Real y;
    algorithm
      y := c*u;
    end f;
  end P0;
  package P2 = P0(c = 2);
  package P3
    extends P0(c = 3);
  end P3;
  package P5
    extends P0;
  end P5;
end KP;
