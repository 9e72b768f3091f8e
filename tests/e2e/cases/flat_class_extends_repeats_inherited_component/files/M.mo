// A class-extends repeats a component of the class it extends exactly: the
// component is instantiated once.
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
      Sat sat "the same declaration";
      Real extra = 1;
    end Props;
  end Water;
end Lib;
model M
  Lib.Water.Props props;
end M;
