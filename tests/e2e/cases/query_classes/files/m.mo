package Lib "a library"
  model Motor "a motor"
    parameter Real J = 0.1;
  end Motor;
  type Angle = Real[3];
  expandable connector Bus
  end Bus;
  package Sources
    block Step
    end Step;
  end Sources;
  replaceable model Load = Motor constrainedby Motor;
protected
  model Helper
  end Helper;
end Lib;
class Loop = Loop;
type Colour = enumeration(red, green);
