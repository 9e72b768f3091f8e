// A class-extends declares a component of the class it extends again, with
// a modifier the inherited declaration lacks: the two are not identical.
package Lib
  partial package Partial
    replaceable record Sat
      Real psat;
      Real Tsat;
    end Sat;
    replaceable partial model Props
      Real p;
      Sat sat;
    end Props;
  end Partial;
  package Water
    extends Partial;
    redeclare model extends Props
      Sat sat(psat(start = 1.0e5));
    end Props;
  end Water;
end Lib;
model M
  Lib.Water.Props props;
end M;
