model EnumLonger
  // A literal of a longer enumeration whose first literals are this type's
  // stands for the literal of the same name.
  type Init = enumeration(NoInit, SteadyState, InitialState);
  type InitPID = enumeration(NoInit, SteadyState, InitialState, Extra);
  parameter InitPID pid = InitPID.InitialState;
  parameter Init i = if pid == InitPID.SteadyState then InitPID.SteadyState else InitPID.InitialState;
  Integer k = Integer(i);
end EnumLonger;
