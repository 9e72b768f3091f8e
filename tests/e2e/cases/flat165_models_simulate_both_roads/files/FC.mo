// A function's protected constant arrays read at a run-time position.
package FC
  function fc
    input Real x;
    output Real y;
  protected
    constant Real n[3] = {1, 2, 3};
    constant Integer I[3] = {0, 1, 2};
  algorithm
    y := 0;
    for i in 1:3 loop
      y := y + n[i]*x^I[i];
    end for;
  end fc;
  model M
    Real y = fc(time);
  end M;
end FC;
